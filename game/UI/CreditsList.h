#pragma once
// What the credits name, in one list: the team, then every third-party component the game ships
// with (libraries, the soundfont its instruments are baked from, the fonts) and the tools it is
// made with. The credits roll shows it; tools/make_licences.py writes docs/licences.md from the
// same file, so the two never disagree. A content asset:
//
//   {"type": "CreditsList", "sections": [{"heading": "Credits.Libraries", "entries": [
//     {"name": "SDL2", "detail": "window, input, sound device", "licence": "zlib",
//      "copyright": "1997-2022 Sam Lantinga", "package": "libsdl2-2.0-0"}]}]}
//
// `heading` is a localization identifier; names, licences and copyright lines are proper names
// and stay as they are in every language. An entry's `note` (what its licence asks of a release,
// in English) goes to docs/licences.md; the roll does not show it.

#include <string>
#include <vector>

#include "engine/core/Asset.h"

class CreditsList : public engine::Asset {
    RONDO_OBJECT(CreditsList, engine::Asset)
public:
    struct Entry {
        std::string name;
        std::string detail;     // what it does in the game
        std::string licence;    // empty for the team and tools that are not shipped
        std::string copyright;  // the copyright line the licence asks to be shown
        std::string package;    // the Debian package it comes from
        std::string note;       // what its licence asks of a release, for docs/licences.md only

        static void Reflect(engine::StructBuilder<Entry>& b);
    };
    struct Section {
        std::string heading;
        std::vector<Entry> entries;

        static void Reflect(engine::StructBuilder<Section>& b);
    };

    std::vector<Section> sections;

    static void Reflect(engine::TypeBuilder& t);
};
