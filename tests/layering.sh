#!/usr/bin/env bash
# The core library links Qt Core only: none of its sources may include Gui or
# Widgets headers, nor any header of the window layer.
cd "$1" || exit 2
bad=$(grep -nE '#include *[<"](Qt(Gui|Widgets)/|Q(Widget|Application|Painter|Pixmap|Image|MessageBox|Dialog|Label|MainWindow)\b|platform/gui/|forms/|resources/)' \
  state/*.{h,cpp} modules/*.{h,cpp} platform/*.{h,cpp} 2>/dev/null)
if [ -n "$bad" ]; then
  echo "core sources reach above Qt Core:"
  echo "$bad"
  exit 1
fi
echo "1 passed, 0 failed"
