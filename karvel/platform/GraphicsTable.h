// The bookkeeping that both systems' drawing objects share: the count of
// live objects and the creation fault switch (see Graphics.h).
#pragma once

namespace karvel::platform {

void CountGraphicObject(long delta);
bool GraphicCreationFails();

}  // namespace karvel::platform
