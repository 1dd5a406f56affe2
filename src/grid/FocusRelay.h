#pragma once
// Focus bookkeeping of the inner grid and the in-cell editor: GotFocus once per
// focus entry and LostFocus once per exit, also when the focus moves without a
// focus event reaching the widget (an inactive window, the offscreen platform):
// SetFocus and the other widget's entry report the move themselves.

namespace grid {

class FocusRelay {
public:
    template <class GotFocus>
    void enter(GotFocus&& gotFocus)
    {
        if (!m_in) {
            m_in = true;
            gotFocus();
        }
    }
    template <class LostFocus>
    void leave(LostFocus&& lostFocus)
    {
        if (m_in) {
            m_in = false;
            lostFocus();
        }
    }

private:
    bool m_in = false;
};

} // namespace grid
