#pragma once

// A host name whose lookup takes seconds and then fails, for the network
// code that must not wait for a lookup it gave up. The process's
// getaddrinfo is replaced (by the object that holds host(), linked into
// any test that calls it): the name sleeps in the lookup's thread, every
// other name goes to the system's resolver.

#include <QString>

namespace SlowLookup {
constexpr int LookupMs = 8000;
// "slow-lookup.invalid": unknown to any real resolver besides.
QString host();
// Lookups of host() begun so far.
int lookupsStarted();
} // namespace SlowLookup
