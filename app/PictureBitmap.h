#pragma once
// The one way from a picture of the image library to the toolkit's picture.
#include "platform/Bitmap.h"

class PxImage;

// A 24-bit picture (rows bottom-up, blue first) as the toolkit's picture; an empty picture for an
// invalid one or any other depth, whose rows would be read past their end.
plat::TBitmap ToBitmap(const PxImage& picture);
