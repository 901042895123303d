/*
 * Binds the credits data to the keys its asset file uses, sections holding entries; the strings
 * must match the file, so renaming one means changing the assets and their other readers too.
 */
#include "UI/CreditsList.h"

RONDO_REGISTER(CreditsList);

void CreditsList::Entry::Reflect(engine::StructBuilder<Entry>& b) {
    b.Field("name", &Entry::name)
        .Field("detail", &Entry::detail)
        .Field("licence", &Entry::licence)
        .Field("copyright", &Entry::copyright)
        .Field("package", &Entry::package)
        .Field("note", &Entry::note);
}

void CreditsList::Section::Reflect(engine::StructBuilder<Section>& b) {
    b.Field("heading", &Section::heading).Field("entries", &Section::entries);
}

void CreditsList::Reflect(engine::TypeBuilder& t) {
    t.Field("sections", &CreditsList::sections);
}
