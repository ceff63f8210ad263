#!/bin/sh
# Makes the track bar's artwork (24-bit PNG, no alpha) from the pixel maps below with ImageMagick.
# Run from forms/: sh make_artwork.sh
set -e

xpm() {  # name width height colours, then the rows on stdin
    name=$1; shift
    { printf '/* XPM */\nstatic char *%s[] = {\n"%s %s %s 1",\n' "$name" "$1" "$2" "$3"
      cat
      printf '};\n'; } | convert xpm:- -define png:color-type=2 "PNG24:$name.png"
}

# Thumb, 13 x 8: an orange gradient, lighter at the top, with a darker rim and rounded corners
# on the slider's background colour 0xF7F7F7.
xpm TBEX_TMB 13 8 9 <<'ROWS'
". c #F7F7F7",
"o c #C25A00",
"1 c #FFD493",
"2 c #FFC371",
"3 c #FFB453",
"4 c #FBA23A",
"5 c #F49226",
"6 c #EA8115",
"7 c #D96E08",
".ooooooooooo.",
"o11111111111o",
"o22222222222o",
"o33333333333o",
"o44444444444o",
"o55555555555o",
"o66666666666o",
".ooooooooooo.",
ROWS

# Left end cap, 4 x 18: an end stop reaching up into the tick area, closing the groove's two
# lines (0xD9D9D9 above 0xA6A6A6) at the bottom; the right cap is its mirror image.
xpm TBEX_BEG 4 18 5 <<'ROWS'
". c #F7F7F7",
"a c #A6A6A6",
"d c #D9D9D9",
"f c #F4F4F4",
"b c #F7F7F7",
"....",
"....",
"....",
"a...",
"a...",
"a...",
"a...",
"a...",
"a...",
"a...",
"adff",
"adff",
"adff",
"adff",
"adff",
"adbb",
"addd",
"aaaa",
ROWS
convert TBEX_BEG.png -flop -define png:color-type=2 PNG24:TBEX_END.png

# The windows' buttons, backgrounds and the magnifier cursor, drawn with Python PIL.
/usr/bin/python3 make_artwork.py
/usr/bin/python3 make_order_artwork.py

# The light and colour dialogs' reset picture and preview background, and the gift mock-ups.
/usr/bin/python3 make_dialog_artwork.py
/usr/bin/python3 make_gift_mockups.py
