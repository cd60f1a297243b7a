#pragma once
#include "CompositionRoot.h"

// The application object: refuses a second run on this desktop, runs the main window
// modally, and lets the process end when it closes. Made once, by main.
class CKESTROUIApp {
public:
    explicit CKESTROUIApp(CompositionRoot& root) : m_root(root) {}

    // The whole life of the program. Always false, so the process ends when it returns.
    bool InitInstance();

    // The lock file in the desktop's runtime folder that one running program holds.
    static constexpr char kInstanceLockFile[] = "KESTROUI.lock";

private:
    CompositionRoot& m_root;
};
