#!/usr/bin/env python3
"""Fails when a lower layer of the platform includes a higher one.

support includes only support; runtime only runtime and support; base only those and base;
system only those and system; the toolkit and the extension runtime only those and themselves
(neither includes the other). An include names the file from the platform
folder ("base/KRString.h"), or relative to the including file when that file exists there.
Prints each offending include as file:line and exits with 1.

Usage: check_layers.py PLATFORM_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inc')

# For each lower layer: the test that a top-level platform folder may not be included.
BELOW_SYSTEM = ('support', 'runtime', 'base')
ALLOWED = {
    'support': lambda folder: folder == 'support',
    'runtime': lambda folder: folder in ('runtime', 'support'),
    'base': lambda folder: folder in BELOW_SYSTEM,
    'system': lambda folder: folder in BELOW_SYSTEM + ('system',),
    'toolkit': lambda folder: folder in BELOW_SYSTEM + ('system', 'toolkit'),
    'extensions': lambda folder: folder in BELOW_SYSTEM + ('system', 'extensions'),
}


def included_folder(platform, including_dir, name):
    """The top-level platform folder the include names, or None for a header from outside."""
    local = os.path.normpath(os.path.join(including_dir, name))
    path = local if os.path.isfile(local) else os.path.normpath(os.path.join(platform, name))
    relative = os.path.relpath(path, platform)
    folder = relative.split(os.sep)[0]
    if folder == os.pardir or not os.path.isdir(os.path.join(platform, folder)):
        return None
    return folder


def main():
    if len(sys.argv) != 2:
        print('usage: check_layers.py PLATFORM_DIR', file=sys.stderr)
        return 2
    platform = os.path.abspath(sys.argv[1])
    offences = 0
    for layer, allowed in ALLOWED.items():
        for directory, _, files in sorted(os.walk(os.path.join(platform, layer))):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, file)
                with open(path, encoding='utf-8') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        folder = included_folder(platform, directory, match.group(1))
                        if folder is not None and not allowed(folder):
                            offences += 1
                            print(f'{os.path.relpath(path, platform)}:{number}: {layer} includes '
                                  f'"{match.group(1)}" from {folder}')
    if offences:
        print(f'{offences} include(s) from a lower layer into a higher one')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
