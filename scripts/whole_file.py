"""Writes a generated file whole or not at all.

Every generator in scripts/ makes its whole output first and hands it to
write_whole: the bytes go to a new file in the target's folder, which takes
the target's place (with the old file's permissions) only once all of them
are written and on disk. Whatever fails on the way, a refusal of the
generator, a full disk or an interruption, the old file stays byte for byte
as it was and no half-written file is left beside it.
"""

import os
import tempfile


def write_whole(path, data):
    """Replaces the file at path (through a link, its target) with data, bytes or a text (written as UTF-8, its
    line ends as they are). A file that did not exist is made with the permissions the umask leaves."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    path = os.path.realpath(path)
    folder = os.path.dirname(path)
    try:
        mode = os.stat(path).st_mode & 0o777
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        mode = 0o666 & ~umask
    fd, temp = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temp, mode)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise
