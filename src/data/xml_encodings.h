#pragma once

#include <expat.h>

namespace kh {

// Teaches the XML scanner the 8-bit code pages it does not know itself (windows-1252 and the
// other Windows and ISO code pages). Multi-byte encodings other than UTF-8 and UTF-16 are
// refused.
int XMLCALL UnknownEncodingHandler(void* data, const XML_Char* name, XML_Encoding* info);

} // namespace kh
