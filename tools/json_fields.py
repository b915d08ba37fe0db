"""Typed reads of the fields of a readable JSON description.

Each read answers the value or raises a ValueError that names where the field is and the key,
so a tool reports a malformed description in one line instead of failing inside its work.
"""

TYPE_NAMES = {dict: "an object", list: "a list", str: "text", bool: "true or false"}


def field(owner, key, kind, default, where):
    """owner[key] (default when absent), which must be of the type kind; a ValueError naming
    where and key when owner is no object or the value has another type."""
    if not isinstance(owner, dict):
        raise ValueError("%s is not an object" % where)
    value = owner.get(key, default)
    if not isinstance(value, kind):
        raise ValueError("%s: %s %.40r is not %s" % (where, key, value, TYPE_NAMES[kind]))
    return value


def whole(owner, key, default, where, low, high):
    """owner[key] (default when absent), which must be a whole number from low to high."""
    if not isinstance(owner, dict):
        raise ValueError("%s is not an object" % where)
    value = owner.get(key, default)
    if isinstance(value, bool) or not isinstance(value, int) or not low <= value <= high:
        raise ValueError("%s: %s %.40r is not a whole number from %d to %d"
                         % (where, key, value, low, high))
    return value


def number(owner, key, default, where):
    """owner[key] (default when absent), which must be a number."""
    if not isinstance(owner, dict):
        raise ValueError("%s is not an object" % where)
    value = owner.get(key, default)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError("%s: %s %.40r is not a number" % (where, key, value))
    return value


def items(owner, key, kind, default, where):
    """The list owner[key] (default when absent), each of whose items must be of the type
    kind."""
    values = field(owner, key, list, default, where)
    for index, value in enumerate(values):
        if not isinstance(value, kind):
            raise ValueError("%s: %s item %d %.40r is not %s"
                             % (where, key, index, value, TYPE_NAMES[kind]))
    return values
