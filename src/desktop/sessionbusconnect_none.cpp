/*
 * Starts no thread, so m_thread stays empty and destruction waits for nothing.
 */
#include "desktop/sessionbusconnect.h"

SessionBusConnect::SessionBusConnect() = default;

SessionBusConnect::~SessionBusConnect() = default;
