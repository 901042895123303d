#pragma once
// A film made in the browser's page (app/web/film.js): MediaRecorder on the canvas and on the
// sound the AudioContext plays. Outside a browser nothing is supported and nothing happens.

#include <string>

class BrowserFilm {
public:
    // The page can record itself (a browser with MediaRecorder and canvas capture).
    static bool Supported();
    // A film is made in the page rather than by a child process.
    static bool InPage();
    // Starts recording; false with the reason.
    static bool Start(std::string& error);
    // Ends the recording; the film is then offered as a download named `name`.
    static void Stop(const std::string& name);
    // Stop was called and the film is not offered yet, or the end has come (Done tells).
    static bool Finishing();
    // Whether the film is offered (true, error empty) or failed (true, with the reason); false
    // while it is still being put together.
    static bool Done(std::string& error);
    // Drops the recording.
    static void Cancel();
};
