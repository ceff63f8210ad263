#pragma once
// libcurl's entry points as the transfers call them. libcurl is loaded at run time, when the first
// transfer needs it, not linked: it and the thirty-odd libraries it brings (TLS, Kerberos, LDAP,
// SSH...) would otherwise be loaded and relocated before the program's first window appears.
#include <curl/curl.h>

namespace plat {

struct CurlFunctions {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_escape) easy_escape;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_cleanup) multi_cleanup;
};

// The entry points, libcurl loaded and its global state set up by the first call. The caller holds a
// CurlLibrary. Throws Exception when libcurl cannot be loaded.
const CurlFunctions& Curl();

}  // namespace plat
