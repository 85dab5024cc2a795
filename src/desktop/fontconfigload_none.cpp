/*
 * Empty bodies: no thread is started, so wait() returns at once.
 */
#include "desktop/fontconfigload.h"

FontConfigLoad::FontConfigLoad() = default;

FontConfigLoad::~FontConfigLoad() = default;

void FontConfigLoad::applicationStarted() {}

void FontConfigLoad::wait() {}
