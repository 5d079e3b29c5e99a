#!/usr/bin/env bash
# Makes the pictures in gimp/ as GIMP saves them by default: the shipped
# example picture with six pixels painted in the five colours (the same six
# the round-trip test paints with every other tool), exported as BMP in
# GIMP's default form (the 124-byte header) from an indexed image with the
# example's own 256 colours (8-bit), from an RGB image (24-bit) and from an
# image indexed anew (GIMP's optimum palette of five colours, 4-bit), and as
# PNG.  GIMP is large, so the tests read the files kept here and need no
# GIMP; run this (with GIMP installed) to make them again.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p gimp
example=$(realpath ../../data/PROBKI/wzor2.bmp)
out=$(realpath gimp)

# file-bmp-save2 takes: run-length encoding, then 0 to write the colour space
# information (the 124-byte header: the export dialogue's default, though
# the argument's name says the opposite), then 3 for 24-bit R8 G8 B8.
gimp -i -d -f -b "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$example\" \"$example\")))
       (layer (lambda () (car (gimp-image-get-active-drawable image))))
       (paint (lambda (colour)
                (lambda (x y) (gimp-drawable-set-pixel (layer) x y (vector-length colour) colour))))
       (paint-all (lambda (white black blue yellow red)
                    ((paint white) 5 0) ((paint black) 3 1) ((paint blue) 40 9)
                    ((paint yellow) 60 12) ((paint red) 70 17) ((paint yellow) 0 18)))
       (save-bmp (lambda (name) (file-bmp-save2 RUN-NONINTERACTIVE image (layer) name name 0 0 3))))
  ; Indexed as loaded: the colours are painted by their palette indexes.
  (paint-all #(255) #(0) #(3) #(252) #(224))
  (save-bmp \"$out/indexed8.bmp\")
  (gimp-image-convert-rgb image)
  (save-bmp \"$out/rgb.bmp\")
  (file-png-save-defaults RUN-NONINTERACTIVE image (layer) \"$out/painted.png\" \"painted.png\")
  ; Image > Mode > Indexed with its default, an optimum palette.
  (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 256 FALSE FALSE \"\")
  (save-bmp \"$out/indexed4.bmp\")
  (gimp-quit 0))"
