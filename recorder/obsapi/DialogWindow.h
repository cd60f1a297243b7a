#pragma once
// Inside the host library only: a headless dialog built from a template.

#include <optional>
#include <string>
#include <vector>

#include "recorder/obsapi/WinTypes.h"

struct DialogWindow {
    struct Control {
        int id;
        ControlKind kind;
        std::wstring text;
        bool checked = false;
    };

    int templateId = 0;
    std::wstring caption;
    std::vector<Control> controls;
    std::optional<INT_PTR> endedWith;

    Control* FindControl(int id) {
        for (auto& control : controls)
            if (control.id == id) return &control;
        return nullptr;
    }
};
