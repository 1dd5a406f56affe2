#pragma once
// The program-wide wait banner that long tasks show while they work. Only its
// lifetime is settled here: one shared instance, made on first use and dropped
// at shutdown together with the other shared objects.

#include <QObject>

class Dll_Display : public QObject {
    Q_OBJECT
public:
    explicit Dll_Display(QObject* parent = nullptr) : QObject(parent) {}
    ~Dll_Display() override = default;
};

// The shared banner, created on first use.
Dll_Display& g_Dll_Display();
// True while the shared banner exists (it is not created by asking).
bool g_Dll_DisplayExists();
// Drops the shared banner (shutdown); a later g_Dll_Display() makes a new one.
void g_Dll_DisplayRelease();
