#include "karvel/platform/Graphics.h"

#include <atomic>

#include "karvel/platform/GraphicsTable.h"

namespace karvel::platform {

namespace {

std::atomic<long> g_live{0};
std::atomic<bool> g_fail{false};

}  // namespace

void CountGraphicObject(long delta) { g_live += delta; }
bool GraphicCreationFails() { return g_fail.load(); }

long LiveGraphicObjects() { return g_live.load(); }
bool FailGraphicCreation(bool fail) { return g_fail.exchange(fail); }

}  // namespace karvel::platform
