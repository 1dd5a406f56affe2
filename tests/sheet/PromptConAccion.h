#pragma once
// A scripted prompt that lets a test act at the moment a box is shown: the hook
// runs once the box is recorded (count() and seen include it, so the hook can
// tell which box it is) and before the program receives the answer.

#include "platform/ui/ScriptedPrompt.h"

#include <functional>

class PromptConAccion : public platform::ScriptedPrompt {
public:
    std::function<void()> alPreguntar;
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        const int respuesta = ScriptedPrompt::MsgBox(text, style, title);
        if (alPreguntar)
            alPreguntar();
        return respuesta;
    }
};
