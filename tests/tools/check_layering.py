#!/usr/bin/env python3
"""Fails when the program's own code reaches past the platform layer.

Only platform/ may use Qt, POSIX or libcurl. In app/, image/, browser/, order/, shell/ and forms/ a
source file may include the C and C++ standard headers, the codec libraries' headers and the
project's own headers, and nothing else; it may not name Qt's types, functions or macros, nor call
POSIX or libcurl functions, whatever header brought them in.

Usage: check_layering.py <repository root> [--without-allow-list]
(the second form checks a tree of sample files: the check's own test)
"""
import pathlib
import re
import sys

CHECKED_FOLDERS = ["app", "image", "browser", "order", "shell", "forms"]
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp"}

# Files that still reach past the layer while they are being moved onto it, each as
# "folder/File.ext". A file listed here that has become clean fails the check too, so the list
# only ever shrinks.
ALLOWED = [
]

CPP_HEADERS = """
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
""".split()
C_HEADERS = """
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split()
# The codec libraries the image library is built on (platform.md: called directly by the codecs).
LIBRARY_HEADERS = "jpeglib.h jerror.h jconfig.h jmorecfg.h png.h pngconf.h tiffio.h tiff.h tiffconf.h zlib.h".split()
ALLOWED_SYSTEM_HEADERS = set(CPP_HEADERS + C_HEADERS + LIBRARY_HEADERS)

POSIX_FUNCTIONS = """
open openat creat close read write pread pwrite readv writev lseek stat lstat fstat fstatat statvfs
access faccessat unlink unlinkat rmdir mkdir mkdirat chmod fchmod chown fchown fsync fdatasync
ftruncate truncate dup dup2 dup3 pipe pipe2 mkfifo mknod fcntl ioctl mmap munmap madvise mprotect msync
mlock dlopen dlsym dlclose dlerror fork vfork execv execve execvp execl execlp execle waitpid wait
kill raise_signal getpid getppid getuid geteuid getgid sleep usleep nanosleep opendir fdopendir readdir
closedir rewinddir realpath readlink symlink link getcwd chdir fchdir fdopen fileno popen pclose
sysconf getrusage gettimeofday clock_gettime setenv unsetenv putenv strdup strndup strcasecmp
strncasecmp strtok_r localtime_r gmtime_r socket connect bind listen accept send recv sendto recvfrom
select poll getaddrinfo freeaddrinfo sched_yield umask flock lockf posix_memalign
""".split()
CALL_PREFIXES = ("pthread_", "sem_", "shm_", "epoll_", "inotify_", "curl_", "posix_spawn")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_NAME = re.compile(r"\b(Q[A-Z][A-Za-z0-9]*|Q_[A-Z_]+|q[A-Z][A-Za-z0-9]*|qt_[a-z_]+|Qt)\b")
CALL = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")


def strip_comments_and_literals(text):
    """The code with comments and the insides of string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_posix_call(code, match):
    name = match.group(1)
    if name not in POSIX_FUNCTIONS and not name.startswith(CALL_PREFIXES):
        return False
    before = code[: match.start()].rstrip(" \t")
    if before.endswith(".") or before.endswith("->"):
        return False  # a member of the program's own objects
    if before.endswith("::"):
        scope = before[:-2].rstrip(" \t")
        return not (scope and (scope[-1].isalnum() or scope[-1] in "_>"))  # only the global ::name
    # A declaration or definition of the program's own function of that name: a type stands before it.
    word = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*[*&]*$", before)
    return not (word and word.group(1) not in {"return", "else", "do", "case", "throw", "co_return"})


def problems_in(root, path):
    relative = path.relative_to(root).as_posix()
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, header = match.groups()
        if kind == "<" and header not in ALLOWED_SYSTEM_HEADERS:
            found.append(f"{relative}:{number}: includes <{header}>")
        elif kind == '"' and not ((root / header).is_file() or (path.parent / header).is_file()):
            found.append(f'{relative}:{number}: includes "{header}", which is not the project\'s')
    code = strip_comments_and_literals(text)
    for number, line in enumerate(code.splitlines(), 1):
        if INCLUDE.match(line):
            continue
        for match in QT_NAME.finditer(line):
            found.append(f"{relative}:{number}: uses Qt's {match.group(1)}")
        for match in CALL.finditer(line):
            if is_posix_call(line, match):
                found.append(f"{relative}:{number}: calls {match.group(1)}()")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    allowed = [] if "--without-allow-list" in sys.argv[2:] else ALLOWED
    failures = []
    clean_but_allowed = []
    for folder in CHECKED_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            found = problems_in(root, path)
            if relative in allowed:
                if not found:
                    clean_but_allowed.append(relative)
                continue
            failures += found
    for entry in allowed:
        if not (root / entry).is_file():
            clean_but_allowed.append(entry)
    for line in failures:
        print(line)
    for entry in clean_but_allowed:
        print(f"{entry}: no longer reaches past the platform layer (or is gone): take it off ALLOWED")
    if failures or clean_but_allowed:
        print(f"{len(failures) + len(clean_but_allowed)} problem(s): program code reaches Qt, POSIX or "
              "libcurl only through platform/")
        return 1
    print(f"program code in {', '.join(CHECKED_FOLDERS)} reaches Qt, POSIX and libcurl only through platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
