// The longest picture file name the dialogues of menu choices 3 and 4 keep.
#pragma once

namespace picture {

constexpr int PictureNameMax = 255;

}  // namespace picture
