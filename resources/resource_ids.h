#pragma once
/* Resource identifiers shared by the resource script and the code (no Windows header here). */

#define kGlyphResourceBase 200 /* the glyph of SpeedButtonN is kGlyphResourceBase + N */

/* The author window's two pictures (script/make-pictures). */
#define kAuthorImage1Resource 101
#define kAuthorImage2Resource 102
