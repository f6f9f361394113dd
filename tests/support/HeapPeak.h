#pragma once

// The most heap the process held at once since start(), above what it held
// then. Under AddressSanitizer every allocation and release in any thread
// is counted, so a peak that lasts a moment in the network thread shows;
// elsewhere only the moments sampled (every few milliseconds of the event
// loop between start() and stop(), and sample() calls) are seen.

#include <QTimer>
#include <QtGlobal>

#include <atomic>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_HEAPPEAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORV_HEAPPEAK_ASAN 1
#endif
#ifdef ORV_HEAPPEAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

class HeapPeak
{
public:
    HeapPeak() { QObject::connect(&m_sampler, &QTimer::timeout, [this] { sample(); }); }
    HeapPeak(const HeapPeak &) = delete;
    HeapPeak &operator=(const HeapPeak &) = delete;

    static qint64 inUse()
    {
#ifdef ORV_HEAPPEAK_ASAN
        return qint64(__sanitizer_get_current_allocated_bytes());
#else
        return qint64(mallinfo2().uordblks);
#endif
    }

    void start()
    {
#ifdef ORV_HEAPPEAK_ASAN
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onAllocate, &onRelease) != 0;
        m_hooked = installed;
#endif
        m_base = inUse();
        current().store(m_base);
        peak().store(m_base);
        m_sampler.start(5);
    }
    void stop()
    {
        m_sampler.stop();
        sample();
    }
    void sample() { raise(inUse()); }
    // Bytes above the start.
    qint64 growth() const { return qMax<qint64>(0, peak().load() - m_base); }
    bool countsEveryAllocation() const { return m_hooked; }

private:
    static std::atomic<qint64> &current()
    {
        static std::atomic<qint64> bytes{0};
        return bytes;
    }
    static std::atomic<qint64> &peak()
    {
        static std::atomic<qint64> bytes{0};
        return bytes;
    }
    static void raise(qint64 value)
    {
        qint64 seen = peak().load(std::memory_order_relaxed);
        while (value > seen && !peak().compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
        }
    }
#ifdef ORV_HEAPPEAK_ASAN
    static void onAllocate(const volatile void *, size_t size)
    {
        raise(current().fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size));
    }
    static void onRelease(const volatile void *p)
    {
        const void *block = const_cast<const void *>(p);
        if (block && __sanitizer_get_ownership(block))
            current().fetch_sub(qint64(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
    }
#endif

    qint64 m_base = 0;
    bool m_hooked = false;
    QTimer m_sampler;
};
