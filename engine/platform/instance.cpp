// One program instance per user: named mutexes are lock files, and a
// top-level window listens on a local socket named after its class, so that
// a second instance can find the first one's window (FindWindow) and hand
// it requests (SendMessage with WM_COPYDATA, ShowWindow, SetForegroundWindow,
// PostMessage). Both live in "kesh" in the user's runtime folder
// ($XDG_RUNTIME_DIR), else in the user's data folder.
//
// A request is a record: four 32-bit numbers (kind, a, b, c), the length of
// the data and the data. Only connections from the same user are read, and
// a connection carries at most 4 MiB.

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/win32.h"
#include "platform/window_internal.h"

namespace Kesh::Platform {

struct KernelObject {
    int fd = -1;          // the lock file, held locked while this handle made the mutex
    bool owned = false;   // initially owned and not yet released
};

namespace {

constexpr size_t kMaxRecordBytes = 1u << 20;
constexpr size_t kMaxConnectionBytes = 4u << 20;

// Never freed, like the windows: open handles stay reachable to the end.
std::set<KernelObject*>& mutexes() {
    static auto* set = new std::set<KernelObject*>();
    return *set;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder only this user can enter: owned by the user, no access for the
// group or others. Another user's folder of that name must not be trusted
// with the lock and the socket.
bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

void makeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
    }
}

uint32_t hashOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string hex(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%08x", v);
    return buffer;
}

// A file name for any text: kept when it is plain, else made plain and told
// apart by a hash of the original.
std::string fileNameFor(const std::string& name) {
    std::string out;
    bool changed = name.empty() || name[0] == '.' || name.size() > 64;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        out += plain ? static_cast<char>(c) : '_';
        changed = changed || !plain;
    }
    if (changed) out = out.substr(0, 40) + "-" + hex(hashOf(name));
    return out;
}

// The socket address of a window class: a file in the instance folder, or,
// when that path is too long for a socket, an abstract name derived from it.
socklen_t addressOf(const std::string& className, sockaddr_un& address, std::string& filePath) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    const std::string folder = detail::instanceFolder();
    std::string path = folder + "/" + fileNameFor(className) + ".window";
    if (path.size() >= sizeof(address.sun_path)) path = folder + "/" + hex(hashOf(className)) + ".window";
    if (path.size() < sizeof(address.sun_path)) {
        filePath = path;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    filePath.clear();
    const std::string name = "kesh-" + std::to_string(::getuid()) + "-" + hex(hashOf(path));
    std::memcpy(address.sun_path + 1, name.c_str(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

int connectTo(const std::string& className) {
    sockaddr_un address;
    std::string path;
    const socklen_t length = addressOf(className, address, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    return fd;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly size bytes; false at the end of the stream or on an error.
bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

namespace detail {

std::string instanceFolder() {
    std::string base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isFolder(runtime)) {
        base = runtime;
    } else {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (data && data[0] == '/')
            base = data;
        else if (home && home[0] == '/')
            base = std::string(home) + "/.local/share";
        else
            base = "/tmp";
    }
    const std::string folder = base + "/kesh";
    if (!isFolder(folder)) makeFolders(folder);
    if (isPrivateFolder(folder)) return folder;
    // The shared name is taken by someone else (or open to others): use a
    // name of this user's own.
    const std::string own = folder + "-" + std::to_string(::getuid());
    if (!isFolder(own)) makeFolders(own);
    ::chmod(own.c_str(), 0700);
    return own;
}

int openInstanceSocket(const std::string& className, std::string* path) {
    sockaddr_un address;
    std::string filePath;
    const socklen_t length = addressOf(className, address, filePath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    if (!bound && errno == EADDRINUSE && !filePath.empty()) {
        // A socket file of a program that ended without removing it is taken
        // over; one that another program still listens on is left alone.
        const int probe = connectTo(className);
        if (probe >= 0) {
            ::close(probe);
        } else {
            ::unlink(filePath.c_str());
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        }
    }
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    if (path) *path = filePath;
    return fd;
}

void closeInstanceSocket(int fd, const std::string& path) {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
}

bool instanceSocketAnswers(const std::string& className) {
    const int fd = connectTo(className);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool sendInstanceRecord(const std::string& className, const InstanceRecord& record) {
    if (record.data.size() > kMaxRecordBytes) return false;
    const int fd = connectTo(className);
    if (fd < 0) return false;
    const uint32_t header[5] = {record.kind, record.a, record.b, record.c, static_cast<uint32_t>(record.data.size())};
    const bool ok = writeAll(fd, header, sizeof(header)) &&
                    (record.data.empty() || writeAll(fd, record.data.data(), record.data.size()));
    ::close(fd);
    return ok;
}

void receiveInstanceRecords(int listenFd, const std::function<void(const InstanceRecord&)>& handle) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;  // nothing waiting (or an error): try again next time
        ucred peer{};
        socklen_t peerLength = sizeof(peer);
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 &&
                              peer.uid == ::getuid();
        std::vector<InstanceRecord> records;
        if (sameUser) {
            // The frame loop waits while this runs: a slow sender gets at
            // most about a second in all, not a second per read.
            timeval timeout{0, 100000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            size_t total = 0;
            uint32_t header[5];
            while (std::chrono::steady_clock::now() < deadline && readAll(fd, header, sizeof(header))) {
                if (header[4] > kMaxRecordBytes || total + header[4] > kMaxConnectionBytes) break;
                InstanceRecord r;
                r.kind = header[0];
                r.a = header[1];
                r.b = header[2];
                r.c = header[3];
                r.data.resize(header[4]);
                if (header[4] && !readAll(fd, r.data.data(), header[4])) break;
                total += header[4];
                records.push_back(std::move(r));
            }
        }
        ::close(fd);
        for (const InstanceRecord& r : records) handle(r);
    }
}

void resetMutexes() {
    for (KernelObject* k : mutexes()) {
        if (k->fd >= 0) ::close(k->fd);
        delete k;
    }
    mutexes().clear();
}

}  // namespace detail

HANDLE CreateMutex(void*, BOOL initialOwner, const char* name) {
    SetLastError(ERROR_SUCCESS);
    auto* mutex = new KernelObject;
    mutexes().insert(mutex);
    if (!name || !*name) {
        mutex->owned = initialOwner != 0;
        return mutex;
    }
    const std::string path = detail::instanceFolder() + "/" + fileNameFor(name) + ".lock";
    mutex->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mutex->fd < 0) {
        mutexes().erase(mutex);
        delete mutex;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (::flock(mutex->fd, LOCK_EX | LOCK_NB) == 0) {
        mutex->owned = initialOwner != 0;
    } else {
        // Another holder has it: a handle to the existing mutex, not owned.
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return mutex;
}

BOOL ReleaseMutex(HANDLE mutex) {
    if (!mutex || !mutexes().count(mutex) || !mutex->owned) return 0;
    mutex->owned = false;
    return 1;
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle || !mutexes().erase(handle)) return 0;
    if (handle->fd >= 0) ::close(handle->fd);
    delete handle;
    return 1;
}

}  // namespace Kesh::Platform
