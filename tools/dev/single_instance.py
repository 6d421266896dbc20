#!/usr/bin/env python3
"""Rewrites component classes' static `T* Instance` fields to engine::SingleInstance<T>.

Run over files: python3 tools/dev/single_instance.py game/ui/*.h game/ui/*.cpp
Removes the hand-written clearing (`if (Instance == this) Instance = nullptr;`), which the
handle makes unnecessary, and empty OnDestroy/destructor bodies left behind."""
import re
import sys

INCLUDE = '#include "engine/core/SingleInstance.h"'

def convert(text):
    classes = set(re.findall(r'static (\w+)\* Instance;', text))
    text = re.sub(r'static (\w+)\* Instance;', r'static engine::SingleInstance<\1> Instance;', text)
    text = re.sub(r'^(\w+)\* \1::Instance = nullptr;', r'engine::SingleInstance<\1> \1::Instance;', text, flags=re.M)
    # Clearing on the way out.
    text = re.sub(r'\n[ \t]*if \(Instance == this\) Instance = nullptr;', '', text)
    text = re.sub(r'if \(Instance == this\) Instance = nullptr; ?', '', text)
    # Bodies that are now empty.
    text = re.sub(r'\n[ \t]*~(\w+)\(\) override \{\s*\}', '', text)
    text = re.sub(r'\n[ \t]*void OnDestroy\(\) override \{\s*\}', '', text)
    if classes and INCLUDE not in text:
        lines = text.split('\n')
        quoted = [i for i, l in enumerate(lines) if l.startswith('#include "engine/')]
        if not quoted:
            quoted = [i for i, l in enumerate(lines) if l.startswith('#include "')]
        last = max(quoted) if quoted else 0
        lines.insert(last + 1, INCLUDE)
        text = '\n'.join(lines)
    return text

for path in sys.argv[1:]:
    with open(path) as f:
        old = f.read()
    new = convert(old)
    if new != old:
        with open(path, 'w') as f:
            f.write(new)
        print('converted', path)
