#include "SlowLookup.h"

#include <atomic>
#include <cstring>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

namespace {
constexpr char kHost[] = "slow-lookup.invalid";
std::atomic<int> started{0};
} // namespace

QString SlowLookup::host()
{
    return QString::fromLatin1(kHost);
}

int SlowLookup::lookupsStarted()
{
    return started.load();
}

// Found before the C library's by every library of the process.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    using Function = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, kHost) == 0) {
        ++started;
        usleep(useconds_t(SlowLookup::LookupMs) * 1000);
        return EAI_NONAME;
    }
    return next ? next(node, service, hints, result) : EAI_SYSTEM;
}
