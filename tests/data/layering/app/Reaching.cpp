// Reaches past the platform layer in every way the layering check must catch: 11 problems.
#include <QString>
#include <unistd.h>
#include <sys/stat.h>
#include <curl/curl.h>
#include "app/NotInTheProject.h"

void Reach(const char* path, void* block) {
    struct stat info;
    stat(path, &info);
    ::madvise(block, 4096, 0);
    void* module = dlopen(path, 0);
    QString text;
    pthread_mutex_lock(nullptr);
    if (module) return (void)curl_easy_init();
}
