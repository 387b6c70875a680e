/** The empty main area of a view that is not part of this build yet. */
export function PendingView() {
  return <div className="pending-view" />;
}
