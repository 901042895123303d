/*
 * Keeps one session for the whole run, made on the first Current() call; Reset assigns over it in
 * place, so references to it stay good.
 */
#include "Editor/EditorSession.h"

EditorSession& EditorSession::Current() {
    static EditorSession session;
    return session;
}

void EditorSession::Reset() {
    *this = EditorSession{};
}
