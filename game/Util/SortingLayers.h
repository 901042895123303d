#pragma once
// Drawing layers by name, resolved through the running engine's project settings.

class SortingLayers {
public:
    static int Character();
    static int Ball();
    static int Separator();
    static int Lifted();
};
