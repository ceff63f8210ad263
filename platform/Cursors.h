#pragma once
// Inside the layer only: the Qt cursor for a cursor number of Screen.h.
#include <QCursor>

#include "platform/Screen.h"

namespace plat {

QCursor CursorOf(TCursor cursor);

}  // namespace plat
