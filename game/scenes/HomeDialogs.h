// The dialogs the home screen opens on demand: the lucky roulette and the language choice.
#pragma once

#include "host/core/Engine.h"

namespace velmora {

// The template "LuckyRouletteDialog": a dimmed layer that takes every press, and on it the panel
// with the wheel in its ring, the pointer, the free-spin button, the video button for another
// spin (hidden until a spin has ended), the tip of the coins won and the close control.
void registerLuckyRouletteTemplate(host::Engine& engine);

// The template "LanguageDialog": a dimmed layer, the panel with one button per language of the
// game, each named in its own language, and the close control.
void registerLanguageDialogTemplate(host::Engine& engine);

} // namespace velmora
