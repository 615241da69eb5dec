# The explosions the damage-over-time powers leave at each hit; the code removes them at frame 28.

instance animEarthDamageOverTimeExplosion COLOUR=150,110,60
instance animWaterDamageOverTimeExplosion COLOUR=80,150,230

stage 240 240
frames 30
sprite blast 120 120 180 180 shape circle fill {COLOUR} outline 255 255 255 4
anim blast 1-28 scale 0.2>1.2 opacity 255>0
anim blast 29-30 hide
