#pragma once
// A counting kernel semaphore, created with a count of 0.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is positive, then decrements it. A wait interrupted by a
    // signal is retried; it never returns as if signalled.
    void WaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
};
