// A header only the layer's own sources include: it may bring in libcurl, no problem here.
#include <curl/curl.h>

namespace plat {

CURLcode Transfer(CURL* handle);

}  // namespace plat
