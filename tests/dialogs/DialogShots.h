#pragma once
#include <QString>

class QWidget;

// Saves a picture of the dialog as it is now, as a test artefact (or into docs/ through the
// vomicam_dialog_pictures target), and checks that every visible control has glyphs for its
// text and was drawn with more than a flat fill.
void ShootAndCheck(QWidget& dialog, const QString& name);
