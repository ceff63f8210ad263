#!/usr/bin/env python3
"""Fails when the program's own code reaches past the platform layer.

Only platform/ may use Qt, POSIX or libcurl, and only a codec's own file pair may use its C library.
In app/, image/, browser/, order/, shell/, forms/ and main.cpp a source file may include the C and C++
standard headers and the project's own headers (a codec's files also its library's headers), and
nothing else. Whatever header brought them in, it may not:
- name Qt's types, functions or macros;
- call POSIX or libcurl functions, or name POSIX's types and flag constants;
- name a codec library's functions, types or constants outside that codec's files;
- call a layer function whose header hands out a toolkit type (a QImage, a QWidget*, ...): the
  toolkit object would travel through program code, out of sight of the checks above.
A layer header that program code includes (itself or through another layer header) may in turn bring
in only standard, Qt and project headers, and its interface names no type or constant of POSIX or
libcurl. A header only the layer's own sources include is theirs, and may include what they do.

Usage: check_layering.py <repository root> [--without-allow-list]
(the second form checks a tree of sample files: the check's own test)
"""
import pathlib
import re
import sys

CHECKED_FOLDERS = ["app", "image", "browser", "order", "shell", "forms"]
CHECKED_FILES = ["main.cpp"]
LAYER_FOLDER = "platform"
LAYER_NAMESPACE = "plat"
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
STANDARD_HEADERS = set(CPP_HEADERS + C_HEADERS)


class Codec:
    """A C library the image library is built on, and the codec whose file pair alone may use it."""

    def __init__(self, library, owner, headers, names):
        self.library = library
        self.owner = owner  # "image/PxImageJPG": the pair and its split definitions (PxImageJPG_Exif.cpp)
        self.headers = set(headers.split())
        self.names = re.compile(r"\b(" + names + r")\b")

    def owns(self, relative):
        return relative.startswith(self.owner) and relative[len(self.owner)] in "._"


CODECS = [
    Codec("libjpeg", "image/PxImageJPG", "jpeglib.h jerror.h jconfig.h jmorecfg.h",
          r"jpeg_\w+|j_(?:common|compress|decompress)_ptr|J(?:CS|DCT|DITHER|ERR|MSG|WRN|TRC|POOL|BUF)_\w+|"
          r"JPEG_(?:EOI|RST\d|APP\d+|COM|SUSPENDED|HEADER_\w+|REACHED_\w+|ROW_COMPLETED|SCAN_COMPLETED)|"
          r"J_\w+|JDIMENSION|JSAMP\w*|JBLOCK\w*|JCOEF\w*"),
    Codec("libpng", "image/PxImagePNG", "png.h pngconf.h pnglibconf.h", r"png_\w+|PNG_\w+"),
    # zlib is libpng's compressor: only the PNG codec has a reason to meet it.
    Codec("zlib", "image/PxImagePNG", "zlib.h zconf.h",
          r"z_stream\w*|Z_[A-Z_]+|(?:inflate|deflate)\w*|crc32\w*|adler32\w*|(?:un)?compress2?|"
          r"compressBound|zlibVersion|Bytef|uLongf?|gz[A-Z]\w*"),
    Codec("libtiff", "image/PxImageTIF", "tiffio.h tiff.h tiffconf.h tiffvers.h",
          r"_?TIFF\w*|t(?:msize|off|handle|dir|tag|strip|tile|size)_t|"
          r"(?:PHOTOMETRIC|COMPRESSION|PLANARCONFIG|RESUNIT|SAMPLEFORMAT|EXTRASAMPLE|FILLORDER)_\w+"),
]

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
fseeko ftello fseeko64 ftello64 fopen64 mkstemp mkostemp mkdtemp nftw ftw glob
fnmatch iconv iconv_open iconv_close strerror_r getpwuid getpwnam isatty
""".split()
CALL_PREFIXES = ("pthread_", "sem_", "shm_", "epoll_", "inotify_", "curl_", "posix_spawn")
# The types and constants of POSIX and libcurl: naming one ties the code to them as much as a call does.
FOREIGN_NAMES = [
    ("POSIX", re.compile(
        r"\b(off_t|off64_t|mode_t|ssize_t|pid_t|uid_t|gid_t|ino_t|dev_t|nlink_t|blksize_t|blkcnt_t|"
        r"useconds_t|socklen_t|sigset_t|iconv_t|DIR|"
        r"O_(?:RDONLY|WRONLY|RDWR|CREAT|EXCL|TRUNC|APPEND|NONBLOCK|CLOEXEC|DIRECTORY|NOFOLLOW|PATH|TMPFILE)|"
        r"S_I[SRWX][A-Z]*)\b")),
    ("libcurl", re.compile(r"\b(CURL\w*|curl_(?:off_t|socket_t|slist|mime\w*))\b")),
]
QT_HEADER = re.compile(r"^(Q|qt)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_NAME = re.compile(r"\b(Q[A-Z][A-Za-z0-9]*|Q_[A-Z_]+|q[A-Z][A-Za-z0-9]*|qt_[a-z_]+|Qt)\b")
CALL = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")
# A line of a layer header that declares a function: what stands before the name is its return type.
LAYER_FUNCTION = re.compile(r"^\s*(?P<type>[^()=;{}\"']*?)\b(?P<name>[A-Za-z_]\w*)\s*\(")
# A declarator of the program's own: a type, then the (maybe qualified) name of a variable, field or
# function.
DECLARED = re.compile(
    r"\b([A-Za-z_][\w:]*(?:<[^;(){}]*>)?)\s*[*&]*\s+[*&]*((?:[A-Za-z_]\w*::)*)([A-Za-z_]\w*)\s*([;=\[{(])")
NOT_TYPES = {"return", "else", "do", "case", "throw", "co_return", "new", "delete", "goto", "using",
             "namespace", "operator", "sizeof", "typedef", "public", "private", "protected", "class",
             "struct", "enum", "union", "co_await", "co_yield"}
DECLARATION_WORDS = {"const", "constexpr", "consteval", "static", "inline", "virtual", "extern", "friend",
                     "explicit", "unsigned", "signed", "long", "short", "struct", "class", "typename",
                     "mutable", "volatile"}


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


def scope_of(before):
    """How a name is reached: "member" after . or ->, "::" after a bare ::, the scopes before it after
    A::B:: ("A::B"), else ""."""
    before = before.rstrip(" \t")
    if before.endswith(".") or before.endswith("->"):
        return "member"
    if before.endswith("::"):
        scopes = re.search(r"((?:[A-Za-z_]\w*\s*(?:<[^<>]*>)?\s*::\s*)+)$", before)
        return re.sub(r"<[^<>]*>|\s", "", scopes.group(1))[:-2] if scopes else "::"
    return ""


def is_declaration(before):
    """True when the text before a name declares or defines a function of that name: a type stands
    before it, at the start of a declaration, and no operator or keyword makes it an expression."""
    word = re.search(r"([A-Za-z_]\w*)\s*(?:<[^;(){}]*>)?\s*[*&]*\s*$", before)
    if not word or word.group(1) in NOT_TYPES:
        return False
    prior = before[: word.start()].rstrip()
    if not prior or prior.endswith(("::", ";", "{", "}")) or re.search(r"\b(for|if|while|switch)\s*\($", prior):
        return True
    last = re.search(r"([A-Za-z_]\w*)$", prior)
    return bool(last) and last.group(1) in DECLARATION_WORDS


def is_posix_call(code, match):
    name = match.group(1)
    if name not in POSIX_FUNCTIONS and not name.startswith(CALL_PREFIXES):
        return False
    before = code[: match.start()]
    scope = scope_of(before)
    if scope:
        return scope == "::"  # a member or a scoped name is the program's own; ::name is POSIX's
    return not is_declaration(before)


def is_outside_use(code, start):
    """A name that is not a member of some object nor in a scope of the program's own."""
    return scope_of(code[:start]) in ("", "::")


def read_code(path):
    return strip_comments_and_literals(path.read_text(encoding="utf-8", errors="replace"))


def layer_headers(root):
    layer = root / LAYER_FOLDER
    return sorted(layer.rglob("*.h")) if layer.is_dir() else []


def layer_headers_included_by(root, paths):
    """The layer headers the files include, themselves or through other layer headers."""
    reached = set()
    pending = list(paths)
    while pending:
        for line in pending.pop().read_text(encoding="utf-8", errors="replace").splitlines():
            include = INCLUDE.match(line)
            if not include or include.group(1) != '"' or not include.group(2).startswith(LAYER_FOLDER + "/"):
                continue
            header = root / include.group(2)
            if header.is_file() and header not in reached:
                reached.add(header)
                pending.append(header)
    return sorted(reached)


def toolkit_accessors(root):
    """The names of the layer's functions whose declared return type holds a toolkit type."""
    found = set()
    for path in layer_headers(root):
        for line in read_code(path).splitlines():
            match = LAYER_FUNCTION.match(line)
            if match and QT_NAME.search(match.group("type")):
                found.add(match.group("name"))
    return found


def own_names(code):
    """(functions, names): what the program's own code declares, so a layer name it also uses for
    something of its own is not taken for the layer's."""
    functions, names = set(), set()
    for line in code.splitlines():
        for match in DECLARED.finditer(line):
            kind, scopes, name, after = match.groups()
            if kind in NOT_TYPES or scopes.startswith(LAYER_NAMESPACE + "::"):
                continue
            names.add(name)
            if after == "(":
                functions.add(name)
    return functions, names


class Layer:
    """What the check knows of the tree as a whole: the layer's toolkit accessors and the names the
    program declares itself."""

    def __init__(self, root, program_files):
        self.accessors = toolkit_accessors(root)
        self.functions, self.names = set(), set()
        for path in program_files:
            functions, names = own_names(read_code(path))
            self.functions |= functions
            self.names |= names

    def hands_out_toolkit(self, line, match):
        name = match.group(1)
        if name not in self.accessors:
            return False
        before = line[: match.start()]
        scope = scope_of(before)
        if scope == "member":
            return name not in self.functions
        if scope:
            return scope.split("::")[0] == LAYER_NAMESPACE
        return name not in self.names and not is_declaration(before)


def include_problem(root, path, relative, kind, header):
    if kind == '"':
        if (root / header).is_file() or (path.parent / header).is_file():
            return None
        return f'includes "{header}", which is not the project\'s'
    if header in STANDARD_HEADERS:
        return None
    for codec in CODECS:
        if header in codec.headers:
            if codec.owns(relative):
                return None
            return f"includes <{header}>, which only {codec.owner}.* may use"
    return f"includes <{header}>"


def problems_in(root, path, layer):
    relative = path.relative_to(root).as_posix()
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        problem = match and include_problem(root, path, relative, *match.groups())
        if problem:
            found.append(f"{relative}:{number}: {problem}")
    code = strip_comments_and_literals(text)
    foreign = [codec for codec in CODECS if not codec.owns(relative)]
    for number, line in enumerate(code.splitlines(), 1):
        if INCLUDE.match(line):
            continue
        where = f"{relative}:{number}:"
        for match in QT_NAME.finditer(line):
            found.append(f"{where} uses Qt's {match.group(1)}")
        for owner, names in FOREIGN_NAMES:
            for match in names.finditer(line):
                if is_outside_use(line, match.start()):
                    found.append(f"{where} uses {owner}'s {match.group(1)}")
        for codec in foreign:
            for match in codec.names.finditer(line):
                if is_outside_use(line, match.start()):
                    found.append(f"{where} uses {codec.library}'s {match.group(1)} outside {codec.owner}.*")
        for match in CALL.finditer(line):
            if is_posix_call(line, match):
                found.append(f"{where} calls {match.group(1)}()")
            elif layer.hands_out_toolkit(line, match):
                found.append(f"{where} takes a toolkit type from the layer's {match.group(1)}()")
    return found


def layer_header_problems(root, path):
    """What a layer header would hand to the program code that includes it: headers other than the
    standard ones, Qt's and the project's, and the types and constants of POSIX and libcurl."""
    relative = path.relative_to(root).as_posix()
    text = path.read_text(encoding="utf-8", errors="replace")
    found = []
    for number, (line, code) in enumerate(zip(text.splitlines(), strip_comments_and_literals(text).splitlines()), 1):
        include = INCLUDE.match(line)
        if include:
            kind, header = include.groups()
            if kind == "<" and header not in STANDARD_HEADERS and not QT_HEADER.match(header):
                found.append(f"{relative}:{number}: hands <{header}> to the program code that includes it")
            continue
        for owner, names in FOREIGN_NAMES:
            for match in names.finditer(code):
                if is_outside_use(code, match.start()):
                    found.append(f"{relative}:{number}: hands {owner}'s {match.group(1)} to program code")
    return found


def program_files(root):
    for folder in CHECKED_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path
    for name in CHECKED_FILES:
        if (root / name).is_file():
            yield root / name


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    allowed = [] if "--without-allow-list" in sys.argv[2:] else ALLOWED
    files = list(program_files(root))
    layer = Layer(root, files)
    checks = [(path, lambda path: problems_in(root, path, layer)) for path in files]
    checks += [(path, lambda path: layer_header_problems(root, path))
               for path in layer_headers_included_by(root, files)]
    failures = []
    clean_but_allowed = []
    for path, check in checks:
        relative = path.relative_to(root).as_posix()
        found = check(path)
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
    checked = ", ".join(CHECKED_FOLDERS + CHECKED_FILES)
    if failures or clean_but_allowed:
        print(f"{len(failures) + len(clean_but_allowed)} problem(s): program code reaches Qt, POSIX, libcurl "
              "and the toolkit's objects only through platform/, and a codec library only from its codec")
        return 1
    print(f"program code in {checked} reaches Qt, POSIX, libcurl and the toolkit's objects only through "
          "platform/, and each codec library only from its codec")
    return 0


if __name__ == "__main__":
    sys.exit(main())
