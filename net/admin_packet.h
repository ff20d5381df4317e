#pragma once

class TEnhancedMemoryStream;

// Receiver of $03: passes the same stream, just after the sub-id, to the sub-id's receiver.
void OnAdminHandlerPacket(TEnhancedMemoryStream& ABuffer);
