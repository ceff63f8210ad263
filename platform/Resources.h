#pragma once
// The artwork registry: bitmaps looked up by the names the program's code uses ("TBEX_BEG",
// "TBEX_TMB", ...). The pictures are PNG files compiled into the program from forms/; a name
// that is not there is an error of the program and throws.
#include <QImage>
#include <string>

namespace plat {

// The picture, decoded on the first call for its name and shared by every later one (the windows
// use the same buttons many times over).
QImage ResourceBitmap(const std::string& name);

// Throws as ResourceBitmap does when there is no picture of that name, without decoding it.
void RequireResourceBitmap(const std::string& name);

// Where the picture of that name lies among the compiled-in files (a cursor reads its hot spot there).
QString ResourceBitmapPath(const std::string& name);

}  // namespace plat
