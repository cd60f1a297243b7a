#pragma once
#include <QByteArray>

// Wave files (RIFF, 16-bit PCM mono, 22050 Hz) made from sine tones.
QByteArray MarkSound();      // a short rising double blip: the moment was marked
QByteArray ReminderSound();  // a soft three-note chime
