#pragma once
// A picture container named by something that does not own it (a grid, its hint window, the
// parameters of one drawing): reads like a pointer to the container, and the container clears
// it when it is destroyed, so whoever outlives the container finds none instead of freed memory.
// A reference destroyed first takes itself off the container's list.

namespace controls::grid {

class TPictureContainer;

class TPictureContainerRef {
public:
    TPictureContainerRef() = default;
    TPictureContainerRef(TPictureContainer* container) { reset(container); } // NOLINT: reads as a pointer
    TPictureContainerRef(const TPictureContainerRef& other) { reset(other.m_container); }
    TPictureContainerRef& operator=(const TPictureContainerRef& other)
    {
        reset(other.m_container);
        return *this;
    }
    TPictureContainerRef& operator=(TPictureContainer* container)
    {
        reset(container);
        return *this;
    }
    ~TPictureContainerRef() { reset(nullptr); }

    TPictureContainer* get() const { return m_container; }
    operator TPictureContainer*() const { return m_container; } // NOLINT: reads as a pointer
    TPictureContainer* operator->() const { return m_container; }

private:
    friend class TPictureContainer;
    void reset(TPictureContainer* container);
    TPictureContainer* m_container = nullptr;
};

} // namespace controls::grid
