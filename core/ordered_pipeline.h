#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Items 0 to count - 1 made on up to `makers` threads, each a few items ahead, and taken
// in order on the calling thread. Every item is made by the same code whatever thread
// makes it, so what is taken never depends on the timing. With no maker (one core, or no
// thread to be had) each item is made and taken in turn on the calling thread.
template <class Slot>
class OrderedPipeline {
public:
    // Two slots a maker (one without makers), each made by newSlot().
    template <class NewSlot>
    OrderedPipeline(int count, int makers, const NewSlot& newSlot) : m_count(count), m_makers(makers > 0 ? makers : 0)
    {
        const int slots = m_makers > 0 ? 2 * m_makers : 1;
        for (int i = 0; i < slots; ++i) m_slots.push_back(newSlot());
        m_ready.assign(m_slots.size(), false);
    }

    // make(slot, item, maker) fills a slot; take(slot, item) in item order returns false to
    // stop. False when take stopped it. An exception from either, on any thread, stops
    // every thread and is thrown here.
    template <class Make, class Take>
    bool Run(const Make& make, const Take& take)
    {
        std::vector<std::thread> threads;
        try {
            for (int t = 0; t < m_makers; ++t) threads.emplace_back([this, t, &make] { MakeShare(t, make); });
        } catch (const std::system_error&) {
            Stop();
            for (std::thread& th : threads) th.join();
            return InTurn(make, take);
        }
        if (threads.empty()) return InTurn(make, take);
        bool going = true;
        try {
            going = TakeAll(take);
        } catch (...) {
            Fail(std::current_exception());
        }
        if (!going) Stop();
        for (std::thread& th : threads) th.join();
        if (m_error) std::rethrow_exception(m_error);
        return going;
    }

private:
    template <class Make, class Take>
    bool InTurn(const Make& make, const Take& take)
    {
        Slot& slot = m_slots.front();
        for (int item = 0; item < m_count; ++item) {
            make(slot, item, 0);
            if (!take(slot, item)) return false;
        }
        return true;
    }

    template <class Take>
    bool TakeAll(const Take& take)
    {
        for (int item = 0; item < m_count; ++item) {
            const std::size_t s = static_cast<std::size_t>(item) % m_slots.size();
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_ready[s] || m_stop; });
                if (!m_ready[s]) return true; // a maker failed: its exception is thrown
            }
            if (!take(m_slots[s], item)) return false;
            {
                const std::lock_guard lock(m_mutex);
                m_ready[s] = false;
                m_taken = item + 1;
            }
            m_changed.notify_all();
        }
        return true;
    }

    // Maker t makes items t, t + makers, ...; a slot is reused only after its item was taken.
    template <class Make>
    void MakeShare(int t, const Make& make)
    {
        const int slots = static_cast<int>(m_slots.size());
        try {
            for (int item = t; item < m_count; item += m_makers) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stop || item < m_taken + slots; });
                    if (m_stop) return;
                }
                const std::size_t s = static_cast<std::size_t>(item) % m_slots.size();
                make(m_slots[s], item, t);
                {
                    const std::lock_guard lock(m_mutex);
                    m_ready[s] = true;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    void Fail(std::exception_ptr error)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_error) m_error = error;
            m_stop = true;
        }
        m_changed.notify_all();
    }

    void Stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }

    int m_count;
    int m_makers;
    std::deque<Slot> m_slots;
    std::vector<bool> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_taken = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
};
