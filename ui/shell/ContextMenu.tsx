import { useLayoutEffect, useRef, useState } from 'react';
import { placeInside } from './menuPlacement';

export interface ContextMenuItem {
  /** "---" draws a separator. */
  label: string;
  action?: () => void;
  danger?: boolean;
  disabled?: boolean;
}

export interface ContextMenuState {
  x: number;
  y: number;
  items: ContextMenuItem[];
}

export type SetContextMenu = (menu: ContextMenuState | null) => void;

export const separatorLabel = '---';

/** The floating menu at the pointer, moved back inside the window when it would overflow. */
export function ContextMenu({ menu, onClose }: { menu: ContextMenuState; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ left: menu.x, top: menu.y });

  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    setPos(
      placeInside(
        { x: menu.x, y: menu.y },
        { width: box?.width ?? 0, height: box?.height ?? 0 },
        { width: window.innerWidth, height: window.innerHeight },
      ),
    );
  }, [menu]);

  return (
    <div
      ref={ref}
      className="ctx-menu"
      role="menu"
      style={{ left: pos.left, top: pos.top }}
      onClick={(event) => event.stopPropagation()}
    >
      {menu.items.map((item, index) =>
        item.label === separatorLabel ? (
          <div key={index} className="ctx-sep" role="separator" />
        ) : (
          <button
            key={index}
            type="button"
            role="menuitem"
            className={item.danger ? 'danger' : undefined}
            disabled={item.disabled}
            onClick={() => {
              onClose();
              if (!item.disabled) item.action?.();
            }}
          >
            {item.label}
          </button>
        ),
      )}
    </div>
  );
}
