#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"

// Empties `holder` and makes one row from `itemTemplate` per item; each row is set up with its item and a
// selection callback that reaches `owner` only while it is alive.
template <class Row, class Item, class Owner, class Select>
void RebuildOptionRows(Engine::SceneObject* holder, const Engine::Template& itemTemplate,
                       const std::vector<Item>& items, std::vector<Engine::Ref<Row>>& rows, Owner& owner,
                       Select select) {
    if (!holder) return;
    const auto children = holder->Children();
    for (const auto& child : children)
        Engine::Destroy(*child);
    rows.clear();
    if (!itemTemplate) return;
    Engine::Ref<Owner> ownerRef(owner);
    for (const auto& item : items) {
        auto& row = Engine::Instantiate<Row>(itemTemplate, holder);
        row.Setup(item, [ownerRef, select](const Item& selected) {
            if (auto* o = ownerRef.Get()) (o->*select)(selected);
        });
        rows.emplace_back(row);
    }
}
