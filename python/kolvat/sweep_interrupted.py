"""An interrupted sweep: Ctrl-C keeps the runs that finished."""

from __future__ import annotations


class SweepInterrupted(KeyboardInterrupt):
    """Ctrl-C (KeyboardInterrupt) during kolvat.sweep, raised once the runs
    under way end, with the runs that finished (`except KeyboardInterrupt`
    catches it too).

    Attributes:
        result: the SweepResult of the finished runs, in product (or cases)
            order, as the sweep would have returned them (DataFrames with
            pandas=True).
        done: how many runs finished; total: how many the sweep had.
    """

    def __init__(self, result, done: int, total: int) -> None:
        super().__init__(f"the sweep was interrupted: {done} of {total} runs finished, "
                         "kept in the exception's .result")
        self.result = result
        self.done = done
        self.total = total

    def __reduce__(self):
        return (type(self), (self.result, self.done, self.total))
