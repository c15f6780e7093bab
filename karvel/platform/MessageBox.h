// Message boxes.
//
// On Windows a real message box. Elsewhere the console form: the caption and
// text go to standard error and nothing blocks; a question reads its answer
// from standard input when that is a terminal, and otherwise takes its
// default button (the first button of the set: OK, Yes, Retry, Abort).
// Tests script the answers with SetMessageBoxSeam.
#pragma once

#include <functional>

namespace karvel::platform {

// Button sets and icons, with the values of the Windows message box call.
enum : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};

// Answers, with the values of the Windows message box call.
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// Shows `text` under `caption` with the buttons and icon of `type`; returns the answer.
int MessageBox(const char* text, const char* caption, unsigned type);

// Test seam: every message box goes to `box` instead. Empty restores the
// real one. Returns the seam it replaces.
std::function<int(const char* text, const char* caption, unsigned type)> SetMessageBoxSeam(
    std::function<int(const char* text, const char* caption, unsigned type)> box);

}  // namespace karvel::platform
