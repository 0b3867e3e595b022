/*
 * Hands out the accessibility objects of lazy trees from a process-wide list of providers.
 * Registration skips null and repeated providers. CreateIAccessible asks the first provider while
 * the tree has no object of its own, and otherwise the others from last down to second.
 * AccessibleObject fills the tree's two cached objects from it, and NotifyAccessibility sends Qt
 * events once an item object exists.
 */
#include "controls/tree/LazyTreeAccessibility.h"
#include "controls/tree/LazyTree.h"

#include <QAccessible>
#include <QVariant>
#include <algorithm>

namespace controls {

TLTAccessibilityFactory& TLTAccessibilityFactory::GetAccessibilityFactory()
{
    // A function-local static is built on the first call, and C++ makes that start-up thread-safe.
    static TLTAccessibilityFactory factory;
    return factory;
}

void TLTAccessibilityFactory::RegisterAccessibleProvider(const std::shared_ptr<ILTAccessibleProvider>& Provider)
{
    // Providers are compared as shared pointers, so the same provider object registered twice is
    // stored once.
    if (Provider && std::find(FAccessibleProviders.begin(), FAccessibleProviders.end(), Provider) == FAccessibleProviders.end())
        FAccessibleProviders.push_back(Provider);
}

void TLTAccessibilityFactory::UnRegisterAccessibleProvider(const std::shared_ptr<ILTAccessibleProvider>& Provider)
{
    const auto it = std::find(FAccessibleProviders.begin(), FAccessibleProviders.end(), Provider);
    if (it != FAccessibleProviders.end())
        FAccessibleProviders.erase(it);
}

QAccessibleInterface* TLTAccessibilityFactory::CreateIAccessible(TBaseLazyTree* ATree)
{
    if (!ATree)
        return nullptr;
    if (!ATree->Accessible() && !FAccessibleProviders.empty())
        return FAccessibleProviders.front()->CreateIAccessible(ATree);
    if (ATree->AccessibleItem())
        return ATree->AccessibleItem();
    if (FAccessibleProviders.empty())
        return nullptr;
    // With three providers, index 2 and then index 1 are asked. With one, i starts at 0, the loop
    // does not run, and only the fallback below answers.
    for (size_t i = FAccessibleProviders.size() - 1; i >= 1; --i)
        if (QAccessibleInterface* result = FAccessibleProviders[i]->CreateIAccessible(ATree))
            return result;
    return FAccessibleProviders.front()->CreateIAccessible(ATree);
}

namespace {

QAccessibleInterface* treeAccessibleFactory(const QString& ClassName, QObject* Object)
{
    auto* tree = qobject_cast<TBaseLazyTree*>(Object);
    // Qt asks once per class of the object's chain: the tree answers for its own class only.
    if (!tree || ClassName != QLatin1String(Object->metaObject()->className()))
        return nullptr;
    return tree->AccessibleObject();
}

} // namespace

QAccessibleInterface* TBaseLazyTree::AccessibleObject()
{
    TLTAccessibilityFactory& registry = TLTAccessibilityFactory::GetAccessibilityFactory();
    // Two calls in this order: the first fills FAccessible, and the second, made after it, fills
    // FAccessibleItem.
    if (!FAccessible)
        FAccessible = registry.CreateIAccessible(this);
    if (!FAccessibleItem)
        FAccessibleItem = registry.CreateIAccessible(this);
    return FAccessible;
}

void TBaseLazyTree::NotifyAccessibility(int Event)
{
    if (!FAccessibleItem)
        return;
    const auto kind = QAccessible::Event(Event);
    auto tell = [this](QAccessibleEvent& e) {
        if (UpdateAccessibility)
            UpdateAccessibility(e);
        else
            QAccessible::updateAccessibility(&e);
    };
    if (kind == QAccessible::StateChanged) {
        // The state and value events carry an empty state set and an empty QVariant.
        QAccessibleStateChangeEvent e(this, QAccessible::State());
        tell(e);
    } else if (kind == QAccessible::ValueChanged) {
        QAccessibleValueChangeEvent e(this, QVariant());
        tell(e);
    } else {
        QAccessibleEvent e(this, kind);
        tell(e);
    }
}

void InstallTreeAccessibility()
{
    // The static's initialiser runs only once, so Qt gets the factory a single time however often
    // this is called.
    static const bool installed = [] {
        QAccessible::installFactory(&treeAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace controls
