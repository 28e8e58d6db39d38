#pragma once

// What the service manager reports about a registered service.
enum class ServiceStatus { notRegistered, enabled, requiresApproval, notFound };
