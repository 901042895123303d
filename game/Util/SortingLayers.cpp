/*
 * Asks the engine for each drawing layer's id by name on every call and keeps no copy of the
 * answer.
 */
#include "Util/SortingLayers.h"

#include "engine/core/ProjectSettings.h"

int SortingLayers::Character() {
    return engine::SortingLayer::NameToID("Character");
}
int SortingLayers::Ball() {
    return engine::SortingLayer::NameToID("Ball");
}
int SortingLayers::Separator() {
    return engine::SortingLayer::NameToID("Separator");
}
int SortingLayers::Lifted() {
    return engine::SortingLayer::NameToID("Lifted");
}
