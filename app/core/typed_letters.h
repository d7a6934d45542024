// Boards of letter buttons answer the keyboard: each letter typed (with no text field focused)
// taps the first free button a tap could reach that shows it, in the case typed if there is one,
// else in the other case.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycast.h"
#include "engine/ui/widgets.h"

namespace app {

inline bool SameLetter(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A tap at the tile's centre would reach its button (no cover over it).
inline bool Reachable(engine::Component& tile) {
    engine::GameObject& object = tile.gameObject();
    return object.activeInHierarchy() && engine::PointerHandlerAt(engine::ScreenCenter(object)) ==
                                             object.GetComponent<engine::Button>();
}

// The first tile that is free and shows the letter, in its own case before another.
template <typename Tile, typename Used>
Tile* TileFor(const std::string& letter, const std::vector<Tile*>& tiles, Used used) {
    Tile* otherCase = nullptr;
    for (Tile* tile : tiles) {
        if (!tile || !tile->OptText || used(*tile) || !Reachable(*tile)) continue;
        if (tile->OptText->text == letter) return tile;
        if (!otherCase && SameLetter(tile->OptText->text, letter)) otherCase = tile;
    }
    return otherCase;
}

// Tile: a component with OptText (its letter) and ClickAction(); used(tile) tells a tile
// already taken in this attempt.
template <typename Tile, typename Used>
void TapTypedLetters(const std::vector<Tile*>& tiles, Used used) {
    for (const std::string& letter : engine::EventSystem::UnfocusedText())
        if (Tile* tile = TileFor(letter, tiles, used)) tile->ClickAction();
}

}  // namespace app
