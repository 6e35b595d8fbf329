"""The generator of the project's resource data, one module a subject
(tools/gen-resource-data.py runs it)."""

import os


def write_files(folder, files):
    """Writes each file's bytes under the folder, by its relative path."""
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(content)
