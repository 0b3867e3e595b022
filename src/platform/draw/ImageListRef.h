#pragma once
// A reference to an image list owned by someone else that sees the list's end: from the moment
// the list is destroyed the reference reads as none, so a control that draws from it shows no
// images instead of reading freed memory. It reads like the pointer it replaces:
//
//     platform::TImageListRef<const platform::TImageList> m_images; // was: const TImageList*
//     m_images = list;                 // watch this list
//     if (m_images) m_images->Draw(...); // none once the list is gone
//
// A copy of a list is a list of its own: references to the original do not follow the copy.
// A reference made with a call is also told of the list's end (the call runs while the list is
// destroyed, unless every copy of that reference has gone or been given another list before).
// Declared apart from the list so that headers holding one need not include the list.
#include <functional>
#include <memory>

namespace platform {

class TImageList;

template <class List>
class TImageListRef {
public:
    TImageListRef() = default;
    TImageListRef(List* list); // NOLINT: reads like the pointer it replaces
    TImageListRef(List* list, std::function<void()> onEnd);

    List* get() const { return m_life.expired() ? nullptr : m_list; }
    operator List*() const { return get(); } // NOLINT
    List* operator->() const { return get(); }

private:
    List* m_list = nullptr;
    std::weak_ptr<const void> m_life;
    // Lives as long as this reference (and its copies) watch the list.
    std::shared_ptr<const int> m_watching;
};

extern template class TImageListRef<TImageList>;
extern template class TImageListRef<const TImageList>;

} // namespace platform
