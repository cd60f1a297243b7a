#include "Resources.h"

#include <iterator>

#include "resource.h"

namespace vesk {

namespace {

// Texts that are keys of the string table are translated when the dialog opens.
const DialogControl kConfigControls[] = {
    {IDC_ENABLE, ControlKind::AutoCheckBox, L"Config.Enable"},
    {IDOK, ControlKind::DefaultPushButton, L"OK"},
    {IDCANCEL, ControlKind::PushButton, L"Cancel"},
};

const DialogTemplate kDialogs[] = {
    {IDD_CONFIG, L"Config.Caption", 243, 43, L"MS Shell Dlg", 8, kConfigControls, std::size(kConfigControls)},
};

}  // namespace

const ResourceTable kResources = {kDialogs, std::size(kDialogs)};

}  // namespace vesk
