#pragma once
// The artwork registry: bitmaps looked up by the names the program's code uses ("TBEX_BEG",
// "TBEX_TMB", ...). The pictures are PNG files compiled into the program from forms/; a name
// that is not there is an error of the program and throws.
#include <QImage>
#include <string>

namespace plat {

QImage ResourceBitmap(const std::string& name);

}  // namespace plat
