#include "CancellationToken.h"

void CancellationToken::check(const CancellationToken* token)
{
    if (token && token->isCancelled()) {
        throw CancelledError();
    }
}
