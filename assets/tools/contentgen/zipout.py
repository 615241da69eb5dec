"""Deterministic zip archives: entries sorted by name, fixed times, fixed attributes."""

import io
import zipfile

_EPOCH = (1980, 1, 1, 0, 0, 0)
# Already-compressed kinds are stored; deflating them again only costs time.
_STORED = (".png", ".jpg", ".jpeg", ".mp3", ".zip")


def zip_bytes(entries, order=None):
    """The archive of `entries` ({name: bytes}), sorted by name unless `order` lists them."""
    buffer = io.BytesIO()
    names = order if order is not None else sorted(entries)
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=_EPOCH)
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            stored = name.lower().endswith(_STORED)
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            archive.writestr(info, entries[name], compresslevel=None if stored else 9)
    return buffer.getvalue()


def write_bytes_if_changed(path, data):
    """Writes `data` only when the file differs, so what depends on it does not rebuild."""
    try:
        with open(path, "rb") as handle:
            if handle.read() == data:
                return False
    except OSError:
        pass
    with open(path, "wb") as handle:
        handle.write(data)
    return True
